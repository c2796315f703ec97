/*
 * Builds a title and a single row of tiles, each of which opens a dialog or starts an operation on
 * the database file. The constructor turns a small table into buttons by way of tile() and
 * glyph(), and each click runs one of the methods below. The database methods hand back the text
 * they settled on, empty where the user backed out without a message; the tiles ignore it, so it
 * serves other callers. The file work itself is left to DatabaseFiles and DatabaseImportFlow.
 */
#include "settings/ui/SettingsScreen.h"

#include "core/TextRuns.h"
#include "core/WithReason.h"
#include "i18n/I18n.h"
#include "core/Log.h"
#include "core/database/OfflineDB.h"
#include "settings/DatabaseFiles.h"
#include "settings/ui/DatabaseImportFlow.h"
#include "widgets/Dialogs.h"
#include "widgets/Icons.h"
#include "widgets/Navigation.h"
#include "widgets/Toast.h"

#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// AddUser and Refresh are taken from Icons; the others are painted by hand in glyph().
enum class Glyph { AddUser, Language, Refresh, Upload, Download };

// White tile glyphs, drawn so they need no icon theme.
QIcon glyph(Glyph g)
{
    if (g == Glyph::AddUser)
        return Icons::icon(Icons::Kind::People, Qt::white, 50);
    if (g == Glyph::Refresh)
        return Icons::icon(Icons::Kind::Sync, Qt::white, 50);
    // Painted at 100 by 100, twice the 50 that tile() asks for, so the coordinates below run from
    // 0 to 100 with y growing downwards.
    QPixmap pm(100, 100);
    // A new pixmap's pixels are undefined until filled, and the tile's colour has to show through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A globe: the outline, a narrower ellipse as its meridians and a line across as the equator.
    if (g == Glyph::Language) {
        p.drawEllipse(QRectF(12, 12, 76, 76));
        p.drawEllipse(QRectF(32, 12, 36, 76));
        p.drawLine(QPointF(12, 50), QPointF(88, 50));
    } else {
        const bool up = g == Glyph::Upload;
        QPainterPath tray;
        tray.moveTo(16, 64);
        tray.lineTo(16, 86);
        tray.lineTo(84, 86);
        tray.lineTo(84, 64);
        p.drawPath(tray);
        p.drawLine(QPointF(50, 14), QPointF(50, 66));
        // Tray and shaft are the same for both directions; only the arrowhead moves. Upload has
        // its tip at y 14 and its barbs end at 34, below it; Download has its tip at 66 and its
        // barbs end at 46, above it.
        const qreal tip = up ? 14 : 66;
        const qreal back = up ? 34 : 46;
        p.drawLine(QPointF(50, tip), QPointF(32, back));
        p.drawLine(QPointF(50, tip), QPointF(68, back));
    }
    // Painting ends before the pixmap is copied into the icon.
    p.end();
    return QIcon(pm);
}

// The object name lets a tile be found from outside, whatever language its label is in. The parent
// owns the button.
QToolButton* tile(const QString& label, Glyph g, const QColor& background, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(label);
    b->setIcon(glyph(g));
    b->setIconSize(QSize(50, 50));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setMinimumSize(150, 150);
    b->setCursor(Qt::PointingHandCursor);
    // The hover shade is derived from the background: darker(115) divides the colour's HSV value
    // by 1.15, so the blue's 243 becomes about 211.
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; font-size: 18px; border: none;"
                                    " border-radius: 12px; padding: 12px; }"
                                    "QToolButton:hover { background: %2; }")
                         .arg(background.name(), background.darker(115).name()));
    return b;
}

} // namespace

SettingsScreen::SettingsScreen(QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* title = new QLabel(tk("settings_page"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    outer->addWidget(title);

    auto* grid = new QGridLayout();
    grid->setSpacing(16);
    const QColor blue(0x21, 0x96, 0xF3);
    const QColor red(0xF4, 0x43, 0x36);
    struct Tile {
        QString title;
        Glyph glyph;
        QColor color;
        const char* name;
        std::function<void()> action;
    };
    // The order here is the order on screen, since the index becomes the grid column. Red sets the
    // tile that resets the database apart from the others.
    const QList<Tile> tiles = {
        {tk("add_user"), Glyph::AddUser, blue, "usersTile", [this] { openUsers(); }},
        {tk("change_language"), Glyph::Language, blue, "languageTile", [this] { openLanguage(); }},
        {tk("flash_database"), Glyph::Refresh, red, "flushTile", [this] { flushDatabase(); }},
        {tk("export_database"), Glyph::Upload, blue, "exportTile", [this] { exportDatabase(); }},
        {tk("import_database"), Glyph::Download, blue, "importTile", [this] { importDatabase(); }},
    };
    for (int i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles.at(i);
        QToolButton* b = tile(t.title, t.glyph, t.color, QString::fromLatin1(t.name), this);
        // The connection keeps its own copy of the action, so it outlives this local list; with
        // this screen as context it ends when the screen does.
        connect(b, &QToolButton::clicked, this, t.action);
        grid->addWidget(b, 0, i);
    }
    outer->addLayout(grid);
    outer->addStretch();
}

// Returns at once with the dialog open. The dialog deletes itself when closed, so the pointer must
// not be kept beyond that.
QDialog* SettingsScreen::openUsers()
{
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("usersDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tk("add_user"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* users = Navigation::page(Navigation::Route::Users, {}, dialog);
    layout->addWidget(users);
    // The users page says it is done by its closed() signal.
    connect(users, SIGNAL(closed()), dialog, SLOT(accept()));
    dialog->resize(1000, 700);
    dialog->open();
    return dialog;
}

// Unlike the users page, which gets a dialog built around it, the Language page has to be a
// QDialog itself: the cast gives null for any other widget.
QDialog* SettingsScreen::openLanguage()
{
    auto* dialog = qobject_cast<QDialog*>(Navigation::page(Navigation::Route::Language, {}, this));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// The returned text is the bare result; the reason for a failure goes to the message bar only.
QString SettingsScreen::flushDatabase()
{
    if (!Dialogs::confirm(this, tk("warning"), tk("flash_database_warning"), tk("cancel"), tk("confirm")))
        return {};
    const Outcome flushed = DatabaseFiles::flush();
    if (flushed) {
        ToastHelper::showSuccessToast(tk("database_reset_success"), this);
        return tk("database_reset_success");
    }
    ToastHelper::showErrorToast(tk("database_reset_failed"), this);
    MessageBar::show(this, withReason(tk("database_reset_failed"), flushed.error()));
    return tk("database_reset_failed");
}

QString SettingsScreen::exportDatabase()
{
    const QString live = OfflineDB::_getDatabasePath();
    dlog(QStringLiteral("Database path for export: ") + live);
    QString message;
    // Asked before the save dialog, so nobody picks a target when there is nothing to export.
    if (!DatabaseFiles::canExport()) {
        message = tk("database_not_found");
        MessageBar::show(this, message);
        return message;
    }
    const QString target = Dialogs::saveFile(this, tk("export"), QStringLiteral("Vendaro.db"));
    // An empty path means the dialog was dismissed: nothing is written and no message is shown.
    if (target.isEmpty()) {
        dlog(QStringLiteral("Export cancelled by user"));
        return {};
    }
    dlog(QStringLiteral("User selected export path: ") + target);
    // The variable declared in the condition is still in scope in the else branch, which reads the
    // error from it.
    if (const Outcome exported = DatabaseFiles::exportTo(target)) {
        message = tk("database_export_success") + QStringLiteral(": ") + isolatedPath(QDir::toNativeSeparators(target));
    } else {
        dlog(QStringLiteral("Export failed: ") + exported.error());
        message = withReason(tk("database_export_failed"), exported.error());
    }
    MessageBar::show(this, message);
    return message;
}

QString SettingsScreen::importDatabase()
{
    // With no folder given, the flow picks where its dialog starts. It shows its own messages, and
    // the text is empty when the user declines the final confirmation.
    return DatabaseImportFlow::run(this).message;
}
