// The pictures of one command, held open from its start: a picture that the
// command's own extraction writes over (a file stored under the name of a
// later picture) is still read as it was when the command started, and one
// that was not there is not found, whether the pictures are read one after
// the other or on several threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class HeldPictures {
public:
    HeldPictures() = default;
    ~HeldPictures();  // lets every picture go
    HeldPictures(const HeldPictures&) = delete;
    HeldPictures& operator=(const HeldPictures&) = delete;

    // Holds the picture at `path` ("-" is left as it is) and gives the path
    // a worker opens it by: on Linux the descriptor opened now
    // (/proc/self/fd/N), elsewhere the path made absolute, the file held open
    // so that nothing replaces it meanwhile. The extraction runs inside the
    // output folder while later pictures are read, hence absolute paths.
    std::string hold(const std::string& path);

private:
    std::vector<intptr_t> handles_;  // descriptors, or HANDLEs on Windows
};
