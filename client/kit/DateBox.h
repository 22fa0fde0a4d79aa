#pragma once

#include <QDateTimeEdit>
#include <QVariant>

// A date (or date and time) box that can also hold no date: it then shows nothing, and Delete or Backspace with
// the whole text selected, or clear(), brings it there. A date box left empty saves null and is passed by Tab like
// any box. Dates are typed as users write them (2026-12-01, 20261201, 2026/12/1) and taken on Enter, Tab or leaving;
// the calendar speaks Chinese and opens at the box's date, or at today when the box is empty.
class DateBox : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit DateBox(QWidget *parent = nullptr);

    bool hasDate() const { return dateTime() != minimumDateTime(); }
    void clear() override;
    // The date-time, or a null QVariant when the box holds no date.
    QVariant valueOrNull() const;
    void setValueOrNull(const QVariant &value);
    // Delete and Backspace empty the box wherever the cursor stands.
    void setErasedByKey(bool erased) { m_erasedByKey = erased; }
    // The moment of a text typed in one of the users' forms (a time may follow the date); invalid for any other.
    static QDateTime typedDateTime(const QString &text);

    QValidator::State validate(QString &input, int &pos) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Takes a date typed in a form of its own; true when there was one.
    bool takeTypedText();
    // Whether a typed character starts or continues free typing instead of editing the shown date's parts.
    bool typesFreely(const QKeyEvent *event) const;

    bool m_erasedByKey = false;
};
