#include "TestEnv.h"

#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A form of a name, a prefilled number and a button; Enter walks it.
struct NumberForm {
    QDialog dialog;
    QLineEdit* name = new QLineEdit(&dialog);
    QLineEdit* number = new QLineEdit(QStringLiteral("1000.000"), &dialog);
    QPushButton* save = new QPushButton(QStringLiteral("Save"), &dialog);

    NumberForm()
    {
        auto* column = new QVBoxLayout(&dialog);
        column->addWidget(name);
        column->addWidget(number);
        column->addWidget(save);
        FieldFocus::selectsNumbers({number});
        FormKeys::walk(&dialog, {name, number}, save);
    }
    bool open()
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        return QTest::qWaitForWindowActive(&dialog);
    }
};

} // namespace

// A number field selects its number however it is reached, so what is typed
// replaces it; once the user works in the field it is left as they left it.
class TestFieldFocus : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::reset(); }

    void reachedNumberIsReplaced_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Tab") << "tab";
        QTest::newRow("Backtab") << "backtab";
        QTest::newRow("Enter in the form") << "enter";
        QTest::newRow("moved there by the screen") << "screen";
        QTest::newRow("filled as the focus arrives") << "filled";
        QTest::newRow("first focus of the window") << "window";
    }
    void reachedNumberIsReplaced()
    {
        QFETCH(QString, way);
        NumberForm form;
        if (way == QLatin1String("window"))
            form.number->setFocus(); // the window's focus child before it opens
        QVERIFY(form.open());
        if (way == QLatin1String("tab")) {
            form.name->setFocus();
            QTest::keyClick(form.name, Qt::Key_Tab);
        } else if (way == QLatin1String("backtab")) {
            form.save->setFocus();
            QTest::keyClick(form.save, Qt::Key_Backtab);
        } else if (way == QLatin1String("enter")) {
            form.name->setFocus();
            QTest::keyClick(form.name, Qt::Key_Return);
        } else if (way == QLatin1String("screen")) {
            form.number->setFocus(Qt::OtherFocusReason);
        } else if (way == QLatin1String("filled")) {
            form.number->clear();
            form.number->setFocus(Qt::OtherFocusReason);
            form.number->setText(QStringLiteral("1000.000"));
        }
        QCOMPARE(QApplication::focusWidget(), form.number);
        QTest::keyClicks(form.number, QStringLiteral("5"));
        QCOMPARE(form.number->text(), QStringLiteral("5"));
    }

    // What the user did in the field stays: the number they typed (even when
    // the screen rewrites it), the caret they placed with a click, and the
    // caret the focus finds on coming back from another window.
    void workInTheFieldIsKept_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed, then rewritten") << "rewritten" << "12.503";
        QTest::newRow("caret placed by a click") << "click" << "31000.000";
        QTest::newRow("back from another window") << "window" << "123";
    }
    void workInTheFieldIsKept()
    {
        QFETCH(QString, way);
        NumberForm form;
        QVERIFY(form.open());
        form.name->setFocus();
        if (way != QLatin1String("click"))
            form.number->setFocus(Qt::OtherFocusReason);
        if (way == QLatin1String("rewritten")) {
            QTest::keyClicks(form.number, QStringLiteral("12.5"));
            form.number->setText(QStringLiteral("12.50"));
            QTest::keyClicks(form.number, QStringLiteral("3"));
        } else if (way == QLatin1String("click")) {
            // A first click selects; a second one puts the caret where it lands.
            QTest::mouseClick(form.number, Qt::LeftButton, {}, form.number->rect().center());
            QVERIFY(form.number->hasSelectedText());
            QTest::mouseClick(form.number, Qt::LeftButton, {}, QPoint(1, form.number->height() / 2));
            QVERIFY(!form.number->hasSelectedText());
            QTest::keyClicks(form.number, QStringLiteral("3"));
        } else {
            QTest::keyClicks(form.number, QStringLiteral("12"));
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QApplication::setActiveWindow(&form.dialog);
            QVERIFY(QTest::qWaitForWindowActive(&form.dialog));
            QTRY_COMPARE(QApplication::focusWidget(), form.number);
            QTest::keyClicks(form.number, QStringLiteral("3"));
        }
        QTEST(form.number->text(), "expected");
    }
};

DIRU_TEST_MAIN(TestFieldFocus)
#include "tst_fieldfocus.moc"
