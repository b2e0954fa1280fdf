/*
 * Runs one empty test slot, so the program passes without checking anything.
 */
#include <QTest>
class P : public QObject { Q_OBJECT private slots: void t() {} };
QTEST_GUILESS_MAIN(P)
#include "tst_placeholder.moc"
