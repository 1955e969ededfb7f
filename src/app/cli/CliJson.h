#pragma once

#include <QString>
#include <QStringView>

namespace toko::cli {

// Writes one JSON document, keys in the order given. Doubles are printed in their shortest form
// that reads back to the same bits; non-finite doubles, which JSON cannot carry, become null.
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QStringView name);

    void value(double number);
    void value(int number);
    void value(bool flag);
    void value(QStringView text);
    void value(const char *text) = delete; // say QStringLiteral / QLatin1String
    void null();

    QString text() const { return m_text + QLatin1Char('\n'); }

private:
    void beforeValue();
    void open(QChar bracket);
    void close(QChar bracket);
    void newline();

    QString m_text;
    int m_depth = 0;
    bool m_first = true; // nothing written yet at the current depth
    bool m_afterKey = false;
};

} // namespace toko::cli
