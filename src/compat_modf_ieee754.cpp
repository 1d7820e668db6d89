#include "compat_modf.h"
#include "modf_split.h"

// The cases are tested in the order that is fastest for common inputs, values
// with both parts first; an infinity or NaN is told apart before anything
// takes its value for integral.
extern "C" double modf(double value, double *iptr) noexcept
{
    if constexpr (sizeof(void *) >= 8)
        return compat_modf::split_with_64_bit_words(value, iptr);
    else
        return compat_modf::split_with_32_bit_words(value, iptr);
}
