#pragma once
// Writing a picture of a view (the main map, a sounding diagram) to the
// image file the forecaster named. Touches no GL and no widget, so it may
// run on any thread: nothing here is shared.
#include <string>

class QImage;

// Writes `image` to `path` as `format` (a name Qt's image writers know:
// "png", "jpg", ...; case does not matter). The image is encoded in memory
// first, so that the encoder never meets a full disk (Qt's PNG writer loses
// memory when a write fails under it); the bytes are then written beside the
// target and renamed over it only once every one is on disk, so a failed
// write leaves the file saved before whole. A PNG goes through our own
// encoder (render/png_encoder.h): the same pixels in a fraction of the time
// of Qt's, which tries every row filter on every row; every other type
// through Qt's writer of that type. False on failure, with the reason in
// `why` ("cannot encode an image of type ..." or the system's).
bool write_image_file(const QImage& image, const char* path, const char* format, std::string* why);
