#pragma once
#include <QDialog>
#include <QWidget>

class QLineEdit;
class QVariantAnimation;
class SecureLockController;

// The lock toggle of the home page header: a pill showing "Locked" or
// "Unlocked"; a click asks to lock, or for the password to unlock.
class SecureLockWidget : public QWidget {
    Q_OBJECT
public:
    explicit SecureLockWidget(QWidget* parent = nullptr);

    // Opens the lock confirmation, or the unlock dialog while locked; returns
    // at once (the dialog is window-modal and finishes on its own).
    void toggleLock();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void verify(class UnlockDialog* dialog);

    SecureLockController* m_lock;
    QVariantAnimation* m_iconScale;
};

// "Secure Dashboard": Cancel or "Lock Dashboard".
class LockConfirmDialog : public QDialog {
    Q_OBJECT
public:
    explicit LockConfirmDialog(QWidget* parent);
};

// The password entry that unlocks the figures; stays open on a wrong entry.
class UnlockDialog : public QDialog {
    Q_OBJECT
public:
    explicit UnlockDialog(QWidget* parent);
    QLineEdit* passwordField() const { return m_password; }

signals:
    void unlockRequested();

private:
    QLineEdit* m_password;
};
