// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Prints the fractional and integral parts of each number on the command line:
   a number as strtod reads it (3.75, -0, 0x1p52, inf, nan), or a bit pattern
   as bits:0x7ff0000000000001, which can name a signaling NaN. */
#include <compat_modf.h>

#include <errno.h>
#include <float.h>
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

/* Parses all of text as a number strtod accepts (a value out of range
   becomes the infinity or zero strtod gives, which the program says) or as
   bits: and a 64-bit pattern
   of 1 to 16 hexadecimal digits, 0x before them or not, and nothing else;
   fewer than 16 digits are the pattern's lowest, which the program says. */
static int parse_number(const char *text, double *value)
{
    static const char bits_prefix[] = "bits:";
    char *end;
    errno = 0;
    if (strncmp(text, bits_prefix, sizeof bits_prefix - 1) == 0) {
        const char *digits = text + sizeof bits_prefix - 1;
        uint64_t bits;
        size_t count;
        if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            digits += 2;
        count = strspn(digits, "0123456789abcdefABCDEF");
        if (count == 0 || count > 16 || digits[count] != '\0')
            return 0;
        bits = strtoull(digits, &end, 16);
        memcpy(value, &bits, sizeof bits);
        if (count < 16)
            fprintf(stderr, "%s: %u hexadecimal digits, the lowest of the pattern 0x%016" PRIx64 "\n", text,
                    (unsigned)count, bits);
        return 1;
    }
    *value = strtod(text, &end);
    if (end == text || *end != '\0')
        return 0;
    if (errno == ERANGE && (*value == 0 || *value > DBL_MAX || *value < -DBL_MAX))
        fprintf(stderr, "%s: out of a double's range, read as %.17g\n", text, *value);
    return 1;
}

static void usage(FILE *to, const char *program)
{
    fprintf(to, "usage: %s NUMBER...\n"
                "  NUMBER: as strtod reads it (3.75, -0, 0x1p52, inf, nan), or bits:0x... for a 64-bit pattern\n"
                "Prints each number's fractional and integral parts, as values and as bit patterns.\n",
            program);
}

int main(int argc, char **argv)
{
    int status = EXIT_SUCCESS, printed_header = 0;
    int i;

    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        usage(stdout, argv[0]);
        return EXIT_SUCCESS;
    }
    if (argc < 2) {
        usage(stderr, argv[0]);
        return EXIT_FAILURE;
    }
    for (i = 1; i < argc; ++i) {
        double value, integral, fractional;
        if (!parse_number(argv[i], &value)) {
            fprintf(stderr, "%s: not a number: '%s'\n", argv[0], argv[i]);
            status = EXIT_FAILURE;
            continue;
        }
        if (!printed_header) {
            printf("%-24s %-24s %-18s %-24s %-18s\n", "argument", "fractional", "fractional bits", "integral",
                   "integral bits");
            printed_header = 1;
        }
        fractional = modf(value, &integral);
        printf("%-24s %-24.17g 0x%016" PRIx64 " %-24.17g 0x%016" PRIx64 "\n",
               argv[i], fractional, bits_of(fractional), integral, bits_of(integral));
    }
    return status;
}
