// Tests: the variable-length integers.

#include "common/VarInt.h"

#include <QTest>

using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)

class VarIntTest : public QObject {
    Q_OBJECT

private slots:
    // Each byte carries seven bits of the value, lowest group first, above a bit 0 that says
    // whether another byte follows. 300 is 2 * 128 + 44, giving 44 * 2 + 1 = 0x59 and then 2 * 2 =
    // 0x04.
    void writesTheDocumentedForms_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<Bytes>("bytes");
        QTest::newRow("0") << qint64(0) << Bytes{0x00};
        QTest::newRow("1") << qint64(1) << Bytes{0x02};
        QTest::newRow("127") << qint64(127) << Bytes{0xFE};
        QTest::newRow("128") << qint64(128) << Bytes{0x01, 0x02};
        QTest::newRow("300") << qint64(300) << Bytes{0x59, 0x04};
        QTest::newRow("16256") << qint64(16256) << Bytes{0x01, 0xFE};
        // The 14 bits of 16257 would fit in two bytes, yet a third one with a zero group ends the
        // number, while 16256 does without it.
        QTest::newRow("16257") << qint64(16257) << Bytes{0x03, 0xFF, 0x00};
        QTest::newRow("16383") << qint64(16383) << Bytes{0xFF, 0xFF, 0x00};
        QTest::newRow("16384") << qint64(16384) << Bytes{0x01, 0x01, 0x02};
        QTest::newRow("2097151") << qint64(2097151) << Bytes{0xFF, 0xFF, 0xFF, 0x00};
        // The sign is not stored: -5 has the same byte as 5 and is read back as 5.
        QTest::newRow("-5") << qint64(-5) << Bytes{0x0A};
        QTest::newRow("int32 max") << qint64(2147483647) << Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0E};
    }
    void writesTheDocumentedForms() {
        QFETCH(qint64, value);
        QFETCH(Bytes, bytes);
        ByteWriter out;
        QCOMPARE(WriteVarInt(out, value), int(bytes.size()));
        QCOMPARE(out.Bytes(), bytes);

        ByteReader in(bytes);
        const VarIntRead read = ReadVarInt(in);
        QCOMPARE(read.Value, std::uint64_t(value < 0 ? -value : value));
        QCOMPARE(read.Length, int(bytes.size()));
        QVERIFY(in.AtEnd());
    }

    void everyMagnitudeBelow2To57RoundTrips() {
        std::vector<std::uint64_t> values;
        // The neighbours of each power of two are where the number of bits, and with it the
        // length, changes.
        for (int bit = 0; bit < 57; ++bit) {
            const std::uint64_t power = std::uint64_t(1) << bit;
            values.insert(values.end(), {power - 1, power, power + 1});
        }
        // All 57 bits set, which the loop doesn't reach: its largest value is 2^56 + 1.
        values.push_back((std::uint64_t(1) << 57) - 1);
        values.push_back(std::uint64_t(1) << 49); // lies in bit 0 of the eighth byte
        for (std::uint64_t value : values) {
            ByteWriter out;
            const int length = WriteVarInt(out, std::int64_t(value));
            out.Put(0xAB); // whatever follows stays unread
            ByteReader in(out.Bytes());
            const VarIntRead read = ReadVarInt(in);
            QCOMPARE(read.Value, value);
            QCOMPARE(read.Length, length);
            QCOMPARE(in.Position(), std::size_t(length));
        }
    }

    // Bit 0 is set in both bytes, so a third must follow. The reader throws instead of returning
    // the bits it has.
    void aValueCutShortIsRefused() {
        const Bytes cut{0xFF, 0xFF};
        ByteReader in(cut);
        QVERIFY_THROWS_EXCEPTION(TruncatedData, ReadVarInt(in));
    }

    // Counts the bits that are set, not the width of the number: 30 is 11110 in binary, which
    // gives 4.
    void bitCount() {
        QCOMPARE(BitCount(30), 4);
        QCOMPARE(BitCount(0), 0);
        QCOMPARE(BitCount(~std::uint64_t(0)), 64);
    }
};

QTEST_GUILESS_MAIN(VarIntTest)
#include "tst_varint.moc"
