#pragma once
#include <QString>

// The shop's currency as every screen and document names it: the business
// settings' currency, "PKR" while none are stored.
QString shopCurrency();
