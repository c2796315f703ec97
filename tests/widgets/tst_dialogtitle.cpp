/*
 * Shows a dialog that holds only a title row, takes a picture of the title's label and tells from
 * the painted text at which side it stands. The direction is set for the whole application before
 * the dialog is built, so the row is built under it.
 */
#include "Ink.h"
#include "TestEnv.h"

#include "widgets/UiKit.h"

#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

// A dialog's title starts at the page's reading side, whatever the direction
// of its own text (an English title, or a customer's Latin name, on an
// Arabic page).
class TestDialogTitle : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::reset(); }

    void titleStartsAtTheReadingSide_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Qt::AlignmentFlag>("side");
        QTest::newRow("left to right") << Qt::LeftToRight << "Add New Customer" << Qt::AlignLeft;
        QTest::newRow("right to left, Latin title") << Qt::RightToLeft << "Add New Customer" << Qt::AlignRight;
        QTest::newRow("right to left, Arabic title") << Qt::RightToLeft << QString::fromUtf8("إضافة مورد جديد")
                                                     << Qt::AlignRight;
    }
    void titleStartsAtTheReadingSide()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, title);
        QApplication::setLayoutDirection(direction);
        // A failed check returns from the test at once, so the guard is what keeps a right-to-left
        // direction from reaching the next case.
        const auto back = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        QDialog dialog;
        auto* v = new QVBoxLayout(&dialog);
        v->addWidget(UiKit::dialogTitleRow(title, &dialog));
        dialog.resize(600, 80);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("dialogTitle"));
        // The label must be over twice as wide as its text, or the text would reach into both
        // halves wherever it stood.
        QVERIFY(label->width() > 2 * label->fontMetrics().horizontalAdvance(title));
        QTEST(Ink::side(Ink::picture(label)), "side");
    }
};

DIRU_TEST_MAIN(TestDialogTitle)
#include "tst_dialogtitle.moc"
