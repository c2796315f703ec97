#pragma once
#include <QColor>
#include <QString>

class QApplication;

// The light theme of the application (there is no dark one).
namespace Theme {

inline const QColor primary {0x5F, 0xA8, 0x00};
inline const QColor scheme {0x05, 0x83, 0x00}; // colour scheme primary, secondary, outline
inline const QColor accent {0x04, 0x7C, 0x73}; // buttons and screen accents
inline const QColor accentDark {0x05, 0x66, 0x5F}; // accent buttons under the pointer
inline const QColor error {0xFF, 0x55, 0x55};
inline const QColor danger {0xC9, 0x00, 0x00}; // deletion, failure
inline const QColor failure {0xD3, 0x2F, 0x2F}; // failed states of indicators and messages
inline const QColor surface {0xF4, 0xF8, 0xFF};
inline const QColor hint {0x9E, 0x9E, 0x9E};
inline const QColor muted {0x75, 0x75, 0x75};    // secondary text and icons
inline const QColor darkText {0x42, 0x42, 0x42}; // strong text that is not black
inline const QColor success {0x2E, 0x7D, 0x32};
inline const QColor info {0x19, 0x76, 0xD2};
inline const QColor warning {0xEF, 0x6C, 0x00};
// Reds of low stock, negative balances and removals.
inline const QColor red {0xF4, 0x43, 0x36};
inline const QColor redText {0xE5, 0x39, 0x35};
inline const QColor redDark {0xC6, 0x28, 0x28};
inline const QColor redLight {0xE5, 0x73, 0x73};
inline const QColor redBackground {0xFF, 0xEB, 0xEE};

// "rgba(r,g,b,alpha)" for style sheets, alpha 0..255.
QString rgba(const QColor& color, int alpha);
// The style of a solid accent button of a page (white bold text).
QString accentButtonStyle();

// Palette and style sheet of the whole application.
void apply(QApplication& app);

} // namespace Theme
