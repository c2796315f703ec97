// Signing in from the login window (part of bench_busyshop): the e-mail and
// password typed, the login button clicked, and the event loop turned until
// the dashboard has been drawn and the window settled; the longest hold of the
// window in that time, on the busy shop and, as the plain reference, on an
// empty shop with the same user.
#pragma once
#include "busyshop_figures.h"

#include <QString>

namespace BusyShopSignIn {

// In the child process, from a cold start to the login window (with
// preferences of its own, so that nothing is remembered from a sign-in
// before): adds the bench's user when the file has none, signs in and prints
// the "<key>" figures (the longest hold, the click itself, when the window
// settled; -1 when the dashboard never came).
int child(const QByteArray& key);

// In the parent: three sign-ins on the shop in DIR and three on an empty shop,
// each a child of its own from a cold start; the medians as "signin" and
// "signin.empty".
BusyShopFigures::Figures run(const QString& dir);

// In the parent: the shop's sign-in beside the empty shop's.
void print(const BusyShopFigures::Figures& figures);

} // namespace BusyShopSignIn
