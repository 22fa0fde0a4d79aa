#pragma once

#include <QDateTimeEdit>
#include <QVariant>

// A date (or date and time) box that can also hold no date: it then shows nothing, and Delete or Backspace with
// the whole text selected, or clear(), brings it there. A date box left empty saves null.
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

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_erasedByKey = false;
};
