#ifndef QIV_RANDOMINT_H
#define QIV_RANDOMINT_H

/// A pseudo-random integer in [min, max], both ends included, from the C library
/// generator. The generator is seeded once per process, at the first call, with the
/// current time in whole seconds.
int randomInt(int min, int max);

#endif // QIV_RANDOMINT_H
