#include "TestEnv.h"

#include "widgets/Dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Keys typed while the window was busy: they reach the question as soon as it shows.
void typeAhead(int key)
{
    QWidget* question = QApplication::activeModalWidget();
    if (!question)
        return;
    QApplication::postEvent(question, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QApplication::postEvent(question, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

void press(const QString& buttonText)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
        return;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == buttonText)
            button->click();
    }
}

} // namespace

// A question is answered by what is pressed once it is on screen, never by
// keys typed ahead of it while the window was busy.
class TestTypedAhead : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::reset();
        Dialogs::clearTestAnswers();
    }

    void keysTypedBeforeAQuestionShowsDontAnswerIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    void keysTypedBeforeAQuestionShowsDontAnswerIt()
    {
        QFETCH(int, key);
        QTimer::singleShot(0, [key] { typeAhead(key); });
        QTimer::singleShot(600, [] { press(QStringLiteral("Confirm")); });
        QTimer::singleShot(3000, [] { press(QStringLiteral("Cancel")); }); // never left open
        QVERIFY(Dialogs::confirm(nullptr, QStringLiteral("Warning"), QStringLiteral("Import?"), QStringLiteral("Cancel"),
                                 QStringLiteral("Confirm")));
    }

    // Keys pressed once it has been read still answer it.
    void keysPressedOnceItShowsAnswerIt()
    {
        QTimer::singleShot(600, [] { typeAhead(Qt::Key_Escape); });
        QTimer::singleShot(3000, [] { press(QStringLiteral("Confirm")); });
        QVERIFY(!Dialogs::confirm(nullptr, QStringLiteral("Warning"), QStringLiteral("Import?"), QStringLiteral("Cancel"),
                                  QStringLiteral("Confirm")));
    }
};

DIRU_TEST_MAIN(TestTypedAhead)
#include "tst_typedahead.moc"
