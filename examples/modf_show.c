/* Prints the fractional and integral parts of each number on the command line. */
#include <compat_modf.h>

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint64_t bits_of(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

/* Parses all of text as a number strtod accepts; out-of-range values become
   infinities or zeros as strtod gives them. */
static int parse_number(const char *text, double *value)
{
    char *end;
    errno = 0;
    *value = strtod(text, &end);
    return end != text && *end == '\0';
}

int main(int argc, char **argv)
{
    int status = EXIT_SUCCESS;
    int i;

    if (argc < 2) {
        fprintf(stderr, "usage: %s NUMBER...\n", argv[0]);
        return EXIT_FAILURE;
    }
    printf("%-24s %-24s %-18s %-24s %-18s\n",
           "argument", "fractional", "fractional bits", "integral", "integral bits");
    for (i = 1; i < argc; ++i) {
        double value, integral, fractional;
        if (!parse_number(argv[i], &value)) {
            fprintf(stderr, "%s: not a number: '%s'\n", argv[0], argv[i]);
            status = EXIT_FAILURE;
            continue;
        }
        fractional = modf(value, &integral);
        printf("%-24s %-24.17g 0x%016" PRIx64 " %-24.17g 0x%016" PRIx64 "\n",
               argv[i], fractional, bits_of(fractional), integral, bits_of(integral));
    }
    return status;
}
