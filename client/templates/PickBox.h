#pragma once

#include <QComboBox>
#include <QString>

// A list of (name, key) entries of a table read at its first drop-down, by name, after an empty entry of key 0; a
// failed read leaves it empty, and the next drop-down tries again. An entry's key is its item data.
class PickBox : public QComboBox
{
    Q_OBJECT

public:
    PickBox(QWidget *parent, QString table, QString key, QString where);

    void showPopup() override;
    // Reads the entries now.
    void fill();
    // The field list read in place of "name,<key>" (a distinct list over a join), its rows still carrying `name` and
    // the key.
    void setFieldList(QString fields) { m_fields = std::move(fields); }

private:
    QString m_table;
    QString m_key;
    QString m_where;
    QString m_fields;
};
