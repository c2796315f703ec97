/*
 * Puts a combo box, a spin box or a date edit in a scroll area under a line edit, with the guard
 * installed on the whole application. Each box gets one wheel notch while the line edit has the
 * focus, which must leave it unchanged, and one with its own focus, which must change its value.
 */
#include "TestEnv.h"

#include "widgets/WheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// One notch of the wheel turned towards the user over the middle of w; true when w took it.
bool turnWheel(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // Qt counts the angle in eighths of a degree: 120 / 8 = 15 degrees, one notch of a common
    // mouse.
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    return wheel.isAccepted();
}

QString valueOf(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    // The cast is unchecked: it holds because the boxes tested are a combo box, a QSpinBox or a
    // QDateEdit, and the last two derive from QAbstractSpinBox. Another kind of widget needs its
    // own branch.
    return static_cast<QAbstractSpinBox*>(w)->text();
}

} // namespace

// A page scrolled with the wheel must not change the choices it passes over.
class TestWheelGuard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        WheelGuard::install(*qApp);
        WheelGuard::install(*qApp); // a second call adds nothing
    }
    void init() { TestEnv::reset(); }

    void boxesTakeTheWheelOnlyWithFocus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("combo box") << "combo";
        QTest::newRow("spin box") << "spin";
        QTest::newRow("date edit") << "date";
    }
    void boxesTakeTheWheelOnlyWithFocus()
    {
        QFETCH(QString, kind);
        QScrollArea page;
        page.resize(400, 300);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* other = new QLineEdit(content);
        column->addWidget(other);
        QWidget* box = nullptr;
        if (kind == QLatin1String("combo")) {
            auto* combo = new QComboBox(content);
            // The first item is current, so a notch down has "a4" to move to. The spin box starts
            // at 50 for the same reason: a box already at its end would fail the last check.
            combo->addItems({QStringLiteral("thermal"), QStringLiteral("a4")});
            box = combo;
        } else if (kind == QLatin1String("spin")) {
            auto* spin = new QSpinBox(content);
            spin->setRange(0, 100);
            spin->setValue(50);
            box = spin;
        } else {
            box = new QDateEdit(QDate(2026, 3, 15), content);
        }
        column->addWidget(box);
        column->addSpacing(1500);
        page.setWidget(content);
        page.show();
        QApplication::setActiveWindow(&page);
        // The box must start without the focus, and hasFocus() is true only in the active window,
        // hence the activation first.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());

        const QString before = valueOf(box);
        QVERIFY2(!turnWheel(box), "left for the page to scroll");
        QCOMPARE(valueOf(box), before);
        QVERIFY(!box->hasFocus()); // the wheel gives no focus
        // With that policy Qt would focus the box as the user's wheel turned over it.
        QVERIFY(box->focusPolicy() != Qt::WheelFocus);

        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QVERIFY(turnWheel(box));
        QVERIFY(valueOf(box) != before);
    }
};

DIRU_TEST_MAIN(TestWheelGuard)
#include "tst_wheelguard.moc"
