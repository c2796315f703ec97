#pragma once
#include <QByteArrayView>

// What a JSON text would cost to decode, counted in one pass over its bytes
// without building anything: a decoded value costs tens of bytes, so a reply
// of many small values takes many times its own size once decoded.
struct JsonCount {
    qint64 values = 0;      // every value at any depth, members and list elements alike
    qint64 longestList = 0; // elements of the longest list at the top or just under it (a reply's rows)
};

// Text nested deeper than the decoder goes is counted up to there: it decodes
// to nothing anyway.
JsonCount countJson(QByteArrayView text);
