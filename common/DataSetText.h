#pragma once

#include "DataSet.h"

#include <QByteArrayView>

#include <optional>

// A data set's wire text as the server writes it (DataSet::toJsonText), read straight from its bytes into values: a
// large result is not first made a JSON document and then values. The same values DataSet::fromJson gives for that
// text; nothing for a text of another layout or with a value it leaves to that reader (which then gives the values
// or its error).
std::optional<DataSet> dataSetFromText(QByteArrayView text);
