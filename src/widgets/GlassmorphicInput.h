#pragma once
#include <QColor>
#include <QGradientStops>
#include <QIcon>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;

// The layout of the sign-in pages: the page's background is a diagonal
// gradient of the backdrop stops, a scroll area fills it and one card sits in
// its centre. Returns the card, named "card", for the page to fill and size.
QWidget* buildCentredCard(QWidget* page, const QGradientStops& backdrop, const QString& cardStyle);

// Adds the eye button at the end of a password field: it switches between
// bullets and clear text. Returns the button's action.
QAction* addVisibilityToggle(QLineEdit* edit, const QColor& color);

// The translucent labelled text field of the sign-up page: white text on the
// dark page, a teal outline while focused, red outlines and the message under
// it while its validator reports an error. The validator runs on validate()
// (when the form is submitted), on the text as typed.
class GlassmorphicInput : public QWidget {
    Q_OBJECT
public:
    using Validator = std::function<QString(const QString& text)>;

    GlassmorphicInput(const QString& label, const QIcon& icon, bool obscureText, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QString text() const;
    void setValidator(Validator validator) { m_validator = std::move(validator); }
    // Runs the validator; shows and returns its message ("" when valid).
    QString validate();
    QString errorText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();

    QWidget* m_frame;
    QLabel* m_label;
    QLineEdit* m_edit;
    QLabel* m_error;
    Validator m_validator;
    bool m_focused = false;
};
