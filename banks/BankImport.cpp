#include "BankImport.h"

#include "BankReaders.h"

#include <QStringDecoder>

namespace {

QString DecodeBankText(const QByteArray& bytes) {
    const std::optional<QStringConverter::Encoding> marked =
        QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    if (!marked && decoder.hasError())
        text = QStringDecoder("windows-1251").decode(bytes);
    return text;
}

} // namespace

ImportResult ImportBank(const QByteArray& bytes, BankFormat format) {
    switch (format) {
    case BankFormat::Gift:
        return ImportGift(DecodeBankText(bytes));
    case BankFormat::Aiken:
        return ImportAiken(DecodeBankText(bytes));
    case BankFormat::MoodleXml:
        return ImportMoodleXml(bytes);
    }
    return {};
}
