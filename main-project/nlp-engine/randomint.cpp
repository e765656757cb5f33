#include "randomint.h"

#include <cstdlib>
#include <ctime>

int randomInt(int min, int max)
{
    static const bool seeded = [] {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        return true;
    }();
    (void)seeded;
    if (max <= min)
        return min;
    const double span = static_cast<double>(max) - min + 1.0;
    const int offset = static_cast<int>(std::rand() / (static_cast<double>(RAND_MAX) + 1.0) * span);
    return min + offset;
}
