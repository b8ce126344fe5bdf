// RAVELIN_API marks what the shared library exports: the public classes and
// functions, nothing else. ravelin is compiled with hidden visibility by
// default, so every other symbol of the library (its helpers and the Boost
// and standard-library instantiations it makes) stays inside it, and a
// consumer's own instantiation of the same template can never be bound to, or
// replace, the library's copy. Templates defined wholly in headers need no
// mark: each consumer instantiates its own.
#ifndef RAVELIN_RAVELINEXPORT_H
#define RAVELIN_RAVELINEXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define RAVELIN_API __attribute__((visibility("default")))
#else
#define RAVELIN_API
#endif

#endif
