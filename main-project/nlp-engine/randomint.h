#ifndef QIV_RANDOMINT_H
#define QIV_RANDOMINT_H

/// A pseudo-random integer in [min, max], both ends included, from the C library
/// generator. The generator is seeded once per process, at the first call, with the
/// current time in whole seconds.
int randomInt(int min, int max);

/// An element of `list` chosen with randomInt; `list` must not be empty.
template<typename List> const typename List::value_type &randomElement(const List &list)
{
    return list.at(randomInt(0, int(list.size()) - 1));
}

#endif // QIV_RANDOMINT_H
