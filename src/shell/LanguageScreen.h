#pragma once
#include <QDialog>
#include <QList>

class QScrollArea;
class QVariantAnimation;

// The language picker that the settings screen opens: one row per language
// (flag, name, arrow). The focus starts on the first row; Up and Down move it,
// Enter or a click chooses. Choosing switches the language, marks it chosen
// ("is_language_set") and closes the dialog. A click outside closes it too.
class LanguageScreen : public QDialog {
    Q_OBJECT
public:
    explicit LanguageScreen(QWidget* parent = nullptr);
    // Shows the picker over the window of the context (it deletes itself on close).
    static void openFrom(QWidget* context);

    QList<QWidget*> rows() const { return m_rows; }
    // The key handling of a row: true when the key was used, false when it is
    // left to other handlers (Up on the first row, Down on the last, other keys).
    bool handleRowKey(int row, int key);
    void select(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void scrollToRow(int row);

    QList<QWidget*> m_rows;
    QScrollArea* m_scroll;
    QVariantAnimation* m_scrollAnim;
};
