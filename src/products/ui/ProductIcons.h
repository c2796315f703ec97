#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// The line icons of the catalogue screens, drawn in code like the application's
// own (widgets/Icons.h), whose kinds they reuse where one fits.
namespace ProductIcons {

enum class Kind {
    Inventory, Grid, List, Download, Upload, Search, Add, Close, Ledger, QrCode, Edit, Delete, Category, Brand,
    Factory, Money, PriceTag, Label, ShoppingBag, BarcodeReader, Update, ImportExport, Code, Ticket, Warning,
    TrendingUp, Sync, CheckCircle, Error, Info,
};

void paint(QPainter& painter, const QRectF& box, Kind kind, const QColor& color);
QPixmap pixmap(Kind kind, const QColor& color, int size);
QIcon icon(Kind kind, const QColor& color, int size = 24);

} // namespace ProductIcons
