#include "TestEnv.h"

#include "widgets/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Once the warning has been on screen longer than keys typed ahead are held
// back: what it makes of keys pressed then.
void onceShown(const std::function<void(QMessageBox*)>& look)
{
    QTimer::singleShot(500, [look] { look(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); });
}

// Where a key pressed goes.
QWidget* focused(QWidget* window)
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : window;
}

} // namespace

// A warning that stops the bookings stays until it is closed on purpose:
// the keys a sale is rung with, pressed on (the next sale), don't close it.
class TestStopWarning : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::reset();
        Dialogs::clearTestAnswers();
    }

    void theTillsKeysLeaveItOpenAndItsButtonClosesIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("a number") << int(Qt::Key_7) << int(Qt::NoModifier);
    }

    void theTillsKeysLeaveItOpenAndItsButtonClosesIt()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        bool stayed = false;
        onceShown([&](QMessageBox* box) {
            QVERIFY(box);
            QPushButton* ok = qobject_cast<QPushButton*>(box->buttons().first());
            // On the warning, and on its button once Tab has gone to it.
            QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QTest::keyClick(focused(box), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            ok->setFocus(Qt::TabFocusReason);
            QTest::keyClick(ok, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QApplication::processEvents();
            stayed = box->isVisible();
            ok->click();
        });
        QTimer::singleShot(5000, [] {
            if (QWidget* left = QApplication::activeModalWidget())
                left->close();
        });
        Dialogs::stopWarning(nullptr, QStringLiteral("Warning"), QStringLiteral("Nothing more is booked."),
                             QStringLiteral("OK"));
        QVERIFY(stayed);
    }

    // Not on its button at first (a space typed into a name doesn't close
    // it); Tab goes to it, and Space closes it.
    void tabToItsButtonAndSpaceCloseIt()
    {
        bool spaceFirst = false;
        onceShown([&spaceFirst](QMessageBox* box) {
            QVERIFY(box);
            QTest::keyClick(focused(box), Qt::Key_Space);
            spaceFirst = !box->isVisible();
            QTest::keyClick(focused(box), Qt::Key_Tab);
            QTest::keyClick(focused(box), Qt::Key_Space);
        });
        bool closed = true;
        QTimer::singleShot(5000, [&closed] {
            if (QWidget* left = QApplication::activeModalWidget()) {
                closed = false;
                left->close();
            }
        });
        Dialogs::stopWarning(nullptr, QStringLiteral("Warning"), QStringLiteral("Nothing more is booked."),
                             QStringLiteral("OK"));
        QVERIFY(!spaceFirst);
        QVERIFY(closed);
    }
};

DIRU_TEST_MAIN(TestStopWarning)
#include "tst_stopwarning.moc"
