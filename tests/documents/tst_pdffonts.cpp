/*
 * Checks that PdfFontHelper picks the leading font family from the characters of a text, tells the
 * reading direction apart from that choice, and still gives a usable family when font files are
 * missing. The helper's loaded families are shared state, so init() resets and reloads them before
 * each test. The missing-font tests then build a partial assets folder through useAssets and load
 * once more.
 */
#include "TestEnv.h"

#include "i18n/I18n.h"
#include "documents/PdfFontHelper.h"

#include <QApplication>
#include <QDir>
#include <QFile>

// Which font each text gets, and what happens when font assets are missing.
class TestPdfFonts : public QObject {
    Q_OBJECT

    // An assets folder holding only the named fonts.
    static void useAssets(const QStringList& fonts)
    {
        // A failed copy returns from this helper only, before the variable is set, so the calling
        // test runs on with the fonts init() loaded. QFile::copy does not overwrite, so naming a
        // font twice fails here.
        const QString dir = TestEnv::dir() + "/assets";
        QDir().mkpath(dir + "/fonts");
        for (const QString& f : fonts)
            QVERIFY(QFile::copy(TestEnv::assetsDir() + "/fonts/" + f, dir + "/fonts/" + f));
        // Set before the reset and reload, so that the load looks in the new folder.
        qputenv("DIRUDIREVU_ASSETS", dir.toUtf8());
        PdfFontHelper::resetForTests();
        PdfFontHelper::init();
    }
    // value(0) gives an empty string for a font without families, where first() on an empty list
    // would assert.
    static QString first(const QFont& f) { return f.families().value(0); }

private slots:
    void init()
    {
        TestEnv::reset();
        I18n::setCurrentLanguage("en");
        PdfFontHelper::resetForTests();
        PdfFontHelper::init();
    }
    // A failed comparison leaves baseFontFollowsTheLanguage before it puts English back. init()
    // covers the next test, this covers the end of the run.
    void cleanupTestCase() { I18n::setCurrentLanguage("en"); }

    void allThreeLoad()
    {
        QCOMPARE(PdfFontHelper::fallbackFonts().size(), 3);
        QVERIFY(!PdfFontHelper::baseFamily().isEmpty());
        QVERIFY(PdfFontHelper::arabicFamily().contains("Naskh"));
        QVERIFY(PdfFontHelper::emojiFamily().contains("Emoji"));
    }

    void choosesPerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("latin") << "Ahmad Khan" << "base" << false;
        QTest::newRow("arabic") << "أحمد خان" << "arabic" << true;
        QTest::newRow("pashto") << "ښه راغلاست" << "arabic" << true;
        QTest::newRow("latin and emoji") << QString("Ahmad ") + QString::fromUcs4(U"\U0001F600") << "emoji" << false;
        QTest::newRow("arabic before emoji") << QString("أحمد ") + QString::fromUcs4(U"\U0001F600") << "arabic" << true;
        // Direction and font are separate answers: this row expects true for rtl and still the
        // base family.
        QTest::newRow("hebrew: right to left, base font") << "שלום" << "base" << true;
    }
    void choosesPerText()
    {
        QFETCH(QString, text);
        QFETCH(QString, slot);
        QFETCH(bool, rtl);
        const QString expected = slot == "arabic" ? PdfFontHelper::arabicFamily()
            : slot == "emoji"                     ? PdfFontHelper::emojiFamily()
                                                  : PdfFontHelper::baseFamily();
        const QFont f = PdfFontHelper::getFontForText(text, 12);
        QCOMPARE(first(f), expected);
        QCOMPARE(f.families().size(), 3); // the others stand behind it
        QCOMPARE(PdfFontHelper::isRTLText(text), rtl);
        QCOMPARE(PdfFontHelper::getTextDirection(text), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    }

    void baseFontFollowsTheLanguage()
    {
        QCOMPARE(first(PdfFontHelper::baseFont()), PdfFontHelper::baseFamily());
        I18n::setCurrentLanguage("ps");
        QCOMPARE(first(PdfFontHelper::baseFont()), PdfFontHelper::arabicFamily());
        I18n::setCurrentLanguage("en");
    }

    void missingEmojiFont()
    {
        useAssets({"ARIAL.TTF", "NotoNaskhArabic-Regular.ttf"});
        QCOMPARE(PdfFontHelper::fallbackFonts().size(), 2);
        QVERIFY(PdfFontHelper::emojiFamily().isEmpty());
        // With no emoji family to lead, the text must get the base family, not an empty name.
        QCOMPARE(first(PdfFontHelper::getFontForText(QString::fromUcs4(U"Hi \U0001F600"))), PdfFontHelper::baseFamily());
    }

    void missingBaseFont()
    {
        useAssets({});
        QCOMPARE(PdfFontHelper::baseFamily(), QStringLiteral("Helvetica"));
        QVERIFY(PdfFontHelper::arabicFamily().isEmpty());
        QVERIFY(PdfFontHelper::emojiFamily().isEmpty());
        // The list is never empty: the name Helvetica stands in although no font file was there to
        // load.
        QCOMPARE(PdfFontHelper::fallbackFonts(), QStringList{"Helvetica"});
        QCOMPARE(first(PdfFontHelper::getFontForText("أحمد")), QStringLiteral("Helvetica"));
    }
};

DIRU_TEST_MAIN(TestPdfFonts)
#include "tst_pdffonts.moc"
