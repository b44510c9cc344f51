#pragma once
// Writing a picture of a view (the main map, a sounding diagram) to the
// image file the forecaster named. GUI thread or any other: nothing here is
// shared.
#include <string>

class QImage;

// Writes `image` to `path` as `format` (a name Qt's image writers know:
// "png", "jpg", ...). The image is encoded in memory first, so that the
// encoder never meets a full disk (Qt's PNG writer loses memory when a
// write fails under it); the bytes are then written beside the target and
// renamed over it only once every one is on disk, so a failed write leaves
// the file saved before whole. A PNG is written at zlib's fastest level
// (Qt's quality 80): the same pixels and a file about the size of the
// default level's, in two thirds of its time. False on failure, with the
// reason in `why` ("cannot encode an image of type ..." or the system's).
bool write_image_file(const QImage& image, const char* path, const char* format, std::string* why);
