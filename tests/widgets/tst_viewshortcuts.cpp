/*
 * Focus sits in a line edit inside the page, and the keys go to that field, so the shortcuts have
 * to work from a child of the widget they were installed on. The callback and the log are checked
 * separately.
 */
#include "LogCapture.h"
#include "TestEnv.h"

#include "widgets/LoggingActionDispatcher.h"

#include <QLineEdit>
#include <QVBoxLayout>

// Ctrl+G and Ctrl+L reach a page through the dispatcher, which says so.
class TestViewShortcuts : public QObject {
    Q_OBJECT

private slots:
    void keysSwitchTheViewAndLog()
    {
        QWidget page;
        // The expected log lines name the page by this object name.
        page.setObjectName(QStringLiteral("salesPage"));
        auto* field = new QLineEdit(&page);
        (new QVBoxLayout(&page))->addWidget(field);
        // Empty until the callback runs, so a shortcut that did nothing can't pass for Ctrl+L,
        // which asks with false.
        std::optional<bool> asked;
        ViewShortcuts::install(&page, [&](bool grid) { asked = grid; });
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        field->setFocus();

        LogCapture log;
        QTest::keyClick(field, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(asked, std::optional<bool>(false));
        QTest::keyClick(field, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(asked, std::optional<bool>(true));
        QCOMPARE(log.startingWith(QStringLiteral("Action invoked: ")),
                 (QStringList{QStringLiteral("Action invoked: ViewSwitchAction(ListViewShortcutIntent) from QWidget(salesPage)"),
                              QStringLiteral("Action invoked: ViewSwitchAction(GridViewShortcutIntent) from QWidget(salesPage)")}));
    }
};

DIRU_TEST_MAIN(TestViewShortcuts)
#include "tst_viewshortcuts.moc"
