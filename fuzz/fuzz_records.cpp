// libFuzzer entry: arbitrary bytes, parsed as JSON, to every record reader.

#include "record_fuzz.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    records::attempt([&] { (void)ymdOf(dayNumber(QString::fromUtf8(bytes))); });
    (void)json::parseInstant(QString::fromUtf8(bytes));

    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    QList<QJsonObject> objects;
    if (doc.isObject())
        objects.append(doc.object());
    for (const QJsonValue &v : doc.array()) {
        if (v.isObject())
            objects.append(v.toObject());
    }
    for (const QJsonObject &o : objects) {
        try {
            records::exerciseEverything(o);
        } catch (const std::exception &) {
            std::terminate(); // only a FormatError may leave a reader, and that is caught inside
        }
    }
    return 0;
}
