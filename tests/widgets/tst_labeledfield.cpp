#include "TestEnv.h"

#include "widgets/Icons.h"
#include "widgets/UiKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// A form field takes the caret from wherever on its box it is clicked.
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
};

DIRU_TEST_MAIN(TestLabeledField)
#include "tst_labeledfield.moc"
