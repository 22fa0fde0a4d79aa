#include "kit/DiscardQuestion.h"

#include "MessageBoxes.h"

#include <QString>

using namespace Qt::Literals::StringLiterals;

bool mayDiscardEntry(QWidget *form, bool entered)
{
    return !entered || MessageBoxes::question(form, u"是否放弃当前录入的内容？"_s);
}
