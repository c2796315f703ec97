/*
 * Shows pairs of form fields in a real window and checks how they take focus and where they put
 * their messages. The focus test starts with the caret in one field and clicks on the other. The
 * message test hides the difference between two kinds of field behind one function, then measures
 * the position of the lower field as the upper one's message comes and goes. Positions are read
 * only once the layouts have settled.
 */
#include "TestEnv.h"

#include "widgets/GlassmorphicInput.h"
#include "widgets/Icons.h"
#include "widgets/UiKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// A form field takes the caret from wherever on its box it is clicked, and
// its message comes and goes without moving what is below it.
class TestLabeledField : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::reset(); }

    void clickOnLabelOrFrameFocusesTheField_data()
    {
        QTest::addColumn<bool>("onLabel"); // else the frame's upper edge
        QTest::newRow("label") << true;
        QTest::newRow("frame") << false;
    }
    void clickOnLabelOrFrameFocusesTheField()
    {
        QFETCH(bool, onLabel);
        QWidget window;
        auto* v = new QVBoxLayout(&window);
        const UiKit::LabeledField name = UiKit::labeledField(QStringLiteral("Name"), Icons::Kind::Person);
        const UiKit::LabeledField phone = UiKit::labeledField(QStringLiteral("Phone"), Icons::Kind::Mail);
        v->addWidget(name.holder);
        v->addWidget(phone.holder);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The caret starts in the other field, so focus on the phone field at the end can only
        // have come from the click.
        name.edit->setFocus();
        QTRY_VERIFY(name.edit->hasFocus());

        QLabel* caption = nullptr;
        for (QLabel* l : phone.box->findChildren<QLabel*>())
            if (l->text() == QLatin1String("Phone"))
                caption = l;
        QVERIFY(caption);
        if (onLabel)
            QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
        else
            QTest::mouseClick(phone.box, Qt::LeftButton, {}, QPoint(phone.box->width() / 2, 2));
        QTRY_VERIFY(phone.edit->hasFocus());
    }

    void aMessageMovesNothingBelow_data()
    {
        QTest::addColumn<bool>("signUp"); // the sign-up page's field, else a form's
        QTest::newRow("form field") << false;
        QTest::newRow("sign-up field") << true;
    }
    void aMessageMovesNothingBelow()
    {
        QFETCH(bool, signUp);
        QWidget window;
        auto* v = new QVBoxLayout(&window);
        std::function<void(bool)> say; // shows the first field's message, or takes it away
        QWidget* below = nullptr;
        QLabel* message = nullptr;
        if (signUp) {
            auto* email = new GlassmorphicInput(QStringLiteral("Email"), QIcon(), false);
            // The validator answers with the message to show; an empty string means the text is
            // accepted.
            email->setValidator([](const QString& t) { return t.isEmpty() ? QStringLiteral("Required") : QString(); });
            below = new GlassmorphicInput(QStringLiteral("Password"), QIcon(), true);
            v->addWidget(email);
            v->addWidget(below);
            say = [email](bool shown) {
                email->edit()->setText(shown ? QString() : QStringLiteral("a@b.c"));
                email->validate();
            };
            message = email->findChild<QLabel*>(QStringLiteral("fieldError"));
        } else {
            const UiKit::LabeledField price = UiKit::labeledField(QStringLiteral("Price"), Icons::Kind::Payments);
            const UiKit::LabeledField quantity = UiKit::labeledField(QStringLiteral("Quantity"), Icons::Kind::Product);
            v->addWidget(price.holder);
            v->addWidget(quantity.holder);
            below = quantity.holder;
            // The field's struct is captured by value because price goes out of scope before say
            // is called.
            say = [price](bool shown) { price.setError(shown ? QStringLiteral("\"abc\" is not a number") : QString()); };
            message = price.error;
        }
        // The stretch takes the window's spare height, which would otherwise be shared out among
        // the fields.
        v->addStretch(1);
        window.resize(400, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TestEnv::settleLayouts();
        const QPoint at = below->mapTo(&window, QPoint());
        // The second true checks that a message can return after being cleared, still at no cost
        // in height.
        for (const bool shown : {true, false, true}) {
            say(shown);
            TestEnv::settleLayouts();
            QCOMPARE(message->isVisible(), shown);
            QCOMPARE(below->mapTo(&window, QPoint()), at);
        }
    }
};

DIRU_TEST_MAIN(TestLabeledField)
#include "tst_labeledfield.moc"
