#pragma once

#include <QLabel>
#include <QList>
#include <QStatusBar>

// A status bar made of a fixed row of text panels, as the list forms show their record and page counts.
class PanelStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit PanelStatusBar(QWidget *parent = nullptr, int panels = 4) : QStatusBar(parent)
    {
        for (int i = 0; i < panels; ++i)
            addPanel();
    }

    // One more panel after the others (a list's own figures).
    void addPanel()
    {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size()));
        label->setMinimumWidth(110);
        addWidget(label);
        m_panels.append(label);
    }

    // Takes the last panel away (a list that shows fewer figures than its template).
    void removeLastPanel()
    {
        if (!m_panels.isEmpty())
            delete m_panels.takeLast();
    }

    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const { return index < m_panels.size() ? m_panels.at(index)->text() : QString(); }
    void setPanelText(int index, const QString &text)
    {
        if (index < m_panels.size())
            m_panels.at(index)->setText(text);
    }

private:
    QList<QLabel *> m_panels;
};
