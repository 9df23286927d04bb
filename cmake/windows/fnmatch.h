/* fnmatch.h for the Windows build, whose C library has none: the POSIX
   matcher of file names against a pattern, as far as the layer uses it:
   `*`, `?`, bracket expressions (`[abc]`, `[a-z]`, `[!x]` or `[^x]`), `\`
   quoting the next character, and FNM_CASEFOLD. No flag makes `/` or a
   leading `.` special. Returns 0 on a match, FNM_NOMATCH otherwise. */
#pragma once

#include <ctype.h>

#define FNM_NOMATCH 1
#define FNM_NOESCAPE 0x01
#define FNM_PATHNAME 0x02
#define FNM_PERIOD 0x04
#define FNM_CASEFOLD 0x10

static inline int fnmatch_fold_(int c, int flags) {
    return (flags & FNM_CASEFOLD) ? tolower((unsigned char)c) : (unsigned char)c;
}

/* The bracket expression at *p (after its '['), against c; *p is moved past
   its ']'. -1: no closing ']', and the '[' is an ordinary character. */
static inline int fnmatch_bracket_(const char** p, int c, int flags) {
    const char* s = *p;
    int negate = 0, match = 0;
    if (*s == '!' || *s == '^') negate = 1, ++s;
    const char* first = s;
    for (; *s && (*s != ']' || s == first); ++s) {
        int lo = (unsigned char)*s;
        if (lo == '\\' && !(flags & FNM_NOESCAPE) && s[1]) lo = (unsigned char)*++s;
        int hi = lo;
        if (s[1] == '-' && s[2] && s[2] != ']') {
            s += 2;
            hi = (unsigned char)*s;
            if (hi == '\\' && !(flags & FNM_NOESCAPE) && s[1]) hi = (unsigned char)*++s;
        }
        const int f = fnmatch_fold_(c, flags);
        if ((c >= lo && c <= hi) || (f >= fnmatch_fold_(lo, flags) && f <= fnmatch_fold_(hi, flags))) match = 1;
    }
    if (*s != ']') return -1;
    *p = s + 1;
    return match != negate;
}

static inline int fnmatch(const char* pattern, const char* name, int flags) {
    const char* p = pattern;
    const char* n = name;
    const char* star = 0; /* the pattern after the last '*', and where it matched */
    const char* starName = 0;
    while (*n) {
        if (*p == '*') {
            star = ++p;
            starName = n;
            continue;
        }
        if (*p == '?') {
            ++p, ++n;
            continue;
        }
        if (*p == '[') {
            const char* q = p + 1;
            const int r = fnmatch_bracket_(&q, (unsigned char)*n, flags);
            if (r == 1) {
                p = q, ++n;
                continue;
            }
            if (r == -1 && *n == '[') {
                ++p, ++n;
                continue;
            }
        } else {
            const char* q = p;
            if (*q == '\\' && !(flags & FNM_NOESCAPE) && q[1]) ++q;
            if (*q && fnmatch_fold_(*q, flags) == fnmatch_fold_(*n, flags)) {
                p = q + 1, ++n;
                continue;
            }
        }
        if (!star) return FNM_NOMATCH;
        p = star;
        n = ++starName;
    }
    while (*p == '*') ++p;
    return *p ? FNM_NOMATCH : 0;
}
