#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <functional>

class QPainter;
class QRectF;

// The small line icons of the application, drawn in code in one colour so
// that they need no icon font or theme on the machine.
namespace Icons {

enum class Kind {
    // feedback
    Check, Verified, Error, Info, Warning, Delete,
    // menu
    Dashboard, Receipt, Sell, Cart, Scale, Store, People, Bank, Product, Swap, Settings, SettingsApps,
    StoreMall, MoneyOff, Attribution, Logout, Menu, Back, ExpandMore, ExpandLess,
    // home page
    Sync, Lock, LockOpen, Wifi, WifiOff, Bolt, Forward, Wallet, TrendingUp, Payments,
    // tools and forms
    Grid, List, Download, Upload, Search, Add, Close, QrCode, Edit, Category, Brand, ShoppingBag, BarcodeReader,
    ImportExport, Code, Ticket, Print, Filter, FilterOff, Calendar, Mail, Person, Eye, EyeOff,
};

// Directional icons (back, forward, logout) point the other way right to left.
void paint(QPainter& painter, const QRectF& box, Kind kind, const QColor& color);
QPixmap pixmap(Kind kind, const QColor& color, int size);
// A transparent square pixmap of the screen's pixel ratio, painted by fn
// (every icon set of the application draws through it).
QPixmap render(int size, const std::function<void(QPainter&, const QRectF&)>& fn);
QIcon icon(Kind kind, const QColor& color, int size = 24);

} // namespace Icons
