#include "compat_modf.h"
#include "modf_split.h"

// The one place where the processor's word size, which its pointers have,
// chooses between the two formulations of the split.
extern "C" double modf(double value, double *iptr) noexcept
{
    if constexpr (sizeof(void *) >= 8)
        return compat_modf::split_with_64_bit_words(value, iptr);
    else
        return compat_modf::split_with_32_bit_words(value, iptr);
}
