#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// A JPEG file's bytes decoded with libjpeg-turbo; nothing when the bytes are no complete JPEG image.
std::optional<QImage> DecodeJpeg(const QByteArray &bytes);
