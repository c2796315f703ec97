#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

// The fonts of generated PDFs: a Latin base font, an Arabic-script font and a
// colour emoji font, loaded once from the assets. Chooses the font for a text
// and tells which texts run right to left. Fonts are handed out with the other
// loaded families behind them, so a character the chosen font lacks is drawn
// from the next one that has it.
class PdfFontHelper {
public:
    // Loads every slot that is still empty; never throws. A missing base font
    // leaves Helvetica in its slot. Fonts are registered on the window's
    // thread only: elsewhere it does nothing.
    static void init();

    // The families loaded and the language's direction, as a report's worker
    // takes them before it starts.
    struct Fonts {
        QString base;
        QString arabic;
        QString emoji;
        bool rightToLeft = false;
    };
    static Fonts taken();
    // While it lives, this thread's fonts are those taken (the window's
    // thread may load others or change the language meanwhile).
    class UseOnThisThread {
    public:
        explicit UseOnThisThread(const Fonts& fonts);
        ~UseOnThisThread();
        UseOnThisThread(const UseOnThisThread&) = delete;
        UseOnThisThread& operator=(const UseOnThisThread&) = delete;
    };

    // Font for ordinary text in the interface language (the Arabic-script font
    // for "ur", "ar", "ps", "fa").
    static QFont baseFont(qreal pointSize = 10, bool bold = false);
    // The Latin font and the Arabic-script font whatever the language (each the
    // base font while its slot is empty).
    static QFont latinFont(qreal pointSize = 10, bool bold = false);
    static QFont arabicFont(qreal pointSize = 10, bool bold = false);
    // Font for one text: Arabic-script text first, then emoji, else the base.
    static QFont getFontForText(const QString& text, qreal pointSize = 10, bool bold = false);
    static bool isRTLText(const QString& text);
    static bool hasArabicScript(const QString& text);
    static bool hasEmoji(const QString& text);
    static Qt::LayoutDirection getTextDirection(const QString& text);
    // Loaded families in the order base, Arabic-script, emoji; ["Helvetica"]
    // when none is loaded.
    static QStringList fallbackFonts();

    // Family held by each slot, empty when the slot is empty.
    static QString baseFamily();
    static QString arabicFamily();
    static QString emojiFamily();

    // Tests: empty the slots so the next init() loads again.
    static void resetForTests();

private:
    static QFont make(const QString& family, qreal pointSize, bool bold);
};
