#include "InLanguage.h"
#include "TestEnv.h"

#include "i18n/I18n.h"
#include "settings/ui/DatabaseProblem.h"
#include "widgets/Dialogs.h"
#include "widgets/Toast.h"
#include "widgets/WorkProgress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>
#include <QThread>
#include <QTimer>

namespace {

// A name with hyphens (a line may break after one) in a path that a line holds...
const QString kShortPath = QStringLiteral("/home/zarmina/my-shop/dirudirevu.db");
// ...and in one that no line of these messages holds.
const QString kLongPath =
    QStringLiteral("/home/zarmina/my-shop-data-2025-and-later/old-copies-of-the-shop/dirudirevu.db.recovered-20261201.db");

// How a label lays a path of its text out: the path up to each line break
// inside it, and whether the label's width holds it whole.
struct PathLines {
    bool found = false;
    bool fits = false;
    QStringList brokenAfter;
};

bool invisible(QChar c)
{
    return c.category() == QChar::Other_Format;
}

PathLines laidOut(const QLabel* label, const QString& path)
{
    QString text = label->text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // The text as read, and where each of its characters is in the text.
    QString read;
    QList<qsizetype> at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!invisible(text.at(i))) {
            read += text.at(i);
            at << i;
        }
    }
    PathLines out;
    const qsizetype first = read.indexOf(path);
    if (first < 0)
        return out;
    out.found = true;
    const int width = label->contentsRect().width();
    out.fits = QFontMetrics(label->font()).horizontalAdvance(path) <= width;
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(label->layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        for (qsizetype k = 1; k < path.size(); ++k) {
            if (line.textStart() > at.at(first + k - 1) && line.textStart() <= at.at(first + k))
                out.brokenAfter << path.left(k);
        }
    }
    layout.endLayout();
    return out;
}

// The modal window shown (a message dialog, a progress panel), looked at
// while it shows.
void lookWhileShown(const std::function<void(QWidget*)>& look)
{
    QTimer::singleShot(0, [look] {
        if (QWidget* shown = QApplication::activeModalWidget())
            look(shown);
    });
}

} // namespace

// A path in a message stays whole on a line where a line holds it, and breaks
// only after a separator where none does: in the message dialogs, the message
// bar and the progress panel, in every language.
class TestMessagePaths : public QObject {
    Q_OBJECT

    // Each path of the label whole where its width holds it, else broken
    // only after separators.
    static void checkPaths(const QLabel* label)
    {
        QVERIFY(label);
        for (const QString& path : {kShortPath, kLongPath}) {
            const PathLines lines = laidOut(label, path);
            QVERIFY2(lines.found, qPrintable(path));
            if (lines.fits)
                QVERIFY2(lines.brokenAfter.isEmpty(), qPrintable(lines.brokenAfter.join(QStringLiteral(" | "))));
            for (const QString& line : lines.brokenAfter)
                QVERIFY2(line.endsWith(QLatin1Char('/')), qPrintable(line));
        }
    }

private slots:
    void init()
    {
        TestEnv::reset();
        Dialogs::clearTestAnswers();
    }

    // Ctrl+C in a message copies it as it reads: a path pasted from it is the
    // path, with none of the marks that lay it out.
    void aPathCopiedFromAMessageIsThePath()
    {
        const InLanguage speaking(QStringLiteral("ar"));
        MovedFile::Kept kept;
        kept.path = kShortPath;
        kept.copy = kLongPath;
        lookWhileShown([](QWidget* shown) {
            QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
            if (auto* box = qobject_cast<QMessageBox*>(shown))
                box->buttons().first()->click();
        });
        Dialogs::inform(nullptr, tk("warning"), DatabaseProblem::describeKept(kept), tk("ok"));
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.contains(kLongPath), qPrintable(copied));
        for (const QChar c : copied)
            QVERIFY2(!invisible(c), qPrintable(QString::number(c.unicode(), 16)));
    }

    void aPathBreaksOnlyAfterASeparator_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shownIn");
        for (const char* language : {"en", "ps", "ar"}) {
            for (const char* shownIn : {"message dialog", "message bar", "progress panel"})
                QTest::addRow("%s, %s", language, shownIn) << QString::fromLatin1(language) << QString::fromLatin1(shownIn);
        }
    }

    void aPathBreaksOnlyAfterASeparator()
    {
        QFETCH(QString, language);
        QFETCH(QString, shownIn);
        const InLanguage speaking(language);
        MovedFile::Kept kept;
        kept.path = kShortPath;
        kept.copy = kLongPath;
        const QString message = DatabaseProblem::describeKept(kept);
        if (shownIn == QLatin1String("message bar")) {
            // The bar follows its window's width.
            QWidget window;
            window.show();
            for (int width = 420; width <= 900; width += 40) {
                window.resize(width, 400);
                MessageBar::show(&window, message);
                QWidget* bar = window.findChild<QWidget*>(QStringLiteral("messageBar"));
                QVERIFY(bar);
                checkPaths(bar->findChild<QLabel*>());
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(QStringLiteral("at a width of %1").arg(width)));
            }
            return;
        }
        std::atomic_bool looked = false;
        lookWhileShown([&looked](QWidget* shown) {
            if (auto* box = qobject_cast<QMessageBox*>(shown)) {
                checkPaths(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
                box->buttons().first()->click();
            } else {
                // The panel may be made wider or narrower.
                for (int width = 420; width <= 900 && !QTest::currentTestFailed(); width += 40) {
                    shown->resize(width, shown->height());
                    TestEnv::settleLayouts();
                    checkPaths(shown->findChild<QLabel*>());
                }
            }
            looked = true;
        });
        if (shownIn == QLatin1String("message dialog")) {
            Dialogs::inform(nullptr, tk("warning"), message, tk("ok"));
        } else {
            (void)WorkProgress::run(nullptr, tk("warning"), message, QString(),
                                    [&looked](const WorkProgress::Report&, const std::atomic_bool&) {
                                        QElapsedTimer waited;
                                        waited.start();
                                        while (!looked && waited.elapsed() < 10000)
                                            QThread::msleep(10);
                                        return Outcome{};
                                    });
        }
        QVERIFY(looked);
    }
};

DIRU_TEST_MAIN(TestMessagePaths)
#include "tst_messagepaths.moc"
