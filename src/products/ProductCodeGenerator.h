#pragma once
#include <QtGlobal>

// The item code the product form proposes: whole seconds since the Unix epoch
// (ten digits today); two calls within one second give the same code.
class ProductCodeGenerator {
public:
    static qint64 generateProductCode();
};
