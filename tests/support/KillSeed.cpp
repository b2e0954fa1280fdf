// The seed of the tests that kill processes at random moments.

#include "tests/support/KillSeed.h"

#include <QRandomGenerator>
#include <QString>

quint64 KillSeed() {
    const quint64 seed = qEnvironmentVariableIsSet("KILL_SEED")
                             ? qEnvironmentVariable("KILL_SEED").toULongLong()
                             : QRandomGenerator::global()->generate64() >> 1;
    qInfo("KILL_SEED=%llu", seed);
    return seed;
}
