/*
 * Turns the theme's colours into a palette and style sheet text. apply() sets both on the
 * application, while the string helpers return text to put into other style sheets. A changed
 * colour constant reaches the numbered places of the sheets, but several shades in apply() are
 * written out there and have to be changed by hand.
 */
#include "widgets/Theme.h"

#include <QApplication>
#include <QPalette>

namespace Theme {

// The alpha is inserted as given, without clamping. The accent with 20 becomes
// "rgba(4,124,115,20)", about 8 % opaque.
QString rgba(const QColor& color, int alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

// Set on a button, these rules win over those of apply() where both name the same property, e.g.
// the 6px radius over 8px.
QString accentButtonStyle()
{
    return QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 7px 16px; "
                          "font-weight: 600; } QPushButton:hover { background: %2; }")
        .arg(accent.name(), accentDark.name());
}

void apply(QApplication& app)
{
    // Starts from the current palette so that roles not listed keep their colours. setColor()
    // without a group changes active, inactive and disabled alike.
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, surface);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Button, surface);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Highlight, accent);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::PlaceholderText, hint);
    pal.setColor(QPalette::Link, accent);
    app.setPalette(pal);

    // Buttons carry the accent; flat ones (text buttons) keep the text colour.
    app.setStyleSheet(QStringLiteral(
        "QPushButton { background:%1; color:white; border:none; border-radius:8px; padding:8px 16px; }"
        "QPushButton:hover { background:#05968B; }"
        "QPushButton:pressed { background:#03635C; }"
        "QPushButton:disabled { background:#B0BEC5; color:#ECEFF1; }"
        "QPushButton[flat=\"true\"] { background:transparent; color:%1; }"
        "QPushButton[flat=\"true\"]:hover { background:%2; }"
        "QLineEdit { border:1px solid #CFD8DC; border-radius:8px; padding:6px 8px; background:white; }"
        "QLineEdit:focus { border:2px solid %1; }"
        "QToolTip { color:white; background:#37474F; border:none; }"
        "QScrollBar:vertical { width:10px; background:transparent; margin:0; }"
        "QScrollBar:horizontal { height:10px; background:transparent; margin:0; }"
        "QScrollBar::handle { background:#CFD8DC; border-radius:5px; min-height:24px; min-width:24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width:0; height:0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background:transparent; }")
                          .arg(accent.name(), rgba(accent, 20)));
}

} // namespace Theme
