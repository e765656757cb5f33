#include "nlp-engine/randomint.h"

#include <cstdlib>
#include <ctime>

int randomInt(int min, int max)
{
    static const bool seeded = [] {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        return true;
    }();
    (void)seeded;
    // Drawn for every range, also a single value: the interpreter shares the generator,
    // and its sequence must not depend on how many one-output rules answered.
    const int drawn = std::rand();
    if (max <= min)
        return min;
    const double span = static_cast<double>(max) - min + 1.0;
    // 64-bit: over the widest ranges the offset itself does not fit in an int.
    const long long offset
        = static_cast<long long>(drawn / (static_cast<double>(RAND_MAX) + 1.0) * span);
    return static_cast<int>(min + offset);
}
