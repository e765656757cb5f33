#ifndef SIGNALARGUMENTS_H
#define SIGNALARGUMENTS_H

#include <QList>
#include <QSignalSpy>
#include <QVariant>

/// The first argument of every signal `spy` caught, in the order they came.
template<class T> QList<T> firstArguments(const QSignalSpy &spy)
{
    QList<T> values;
    for (const QList<QVariant> &arguments : spy)
        values << arguments.first().value<T>();
    return values;
}

#endif // SIGNALARGUMENTS_H
