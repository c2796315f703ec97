/*
 * Reads the session's shop afresh at each call, keeping no copy.
 */
#include "core/ShopCurrency.h"

#include "core/Session.h"

QString shopCurrency()
{
    return Session::instance().shop().currency;
}
