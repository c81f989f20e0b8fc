// Writes every generated picture and the game's font into an assets folder: genart <assets-dir>
#include "Art.hpp"
#include "GameFont.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace
{
bool writeFont(const std::filesystem::path& file)
{
    // Built before the file is opened, since opening truncates it: an exception here leaves an
    // earlier font untouched.
    const auto bytes = gamefont::trueTypeFile();
    // Binary, or Windows would put a carriage return before each 0x0A byte and shift the table
    // offsets.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open makes the write above do nothing, so this test reports that too.
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: genart <assets-dir>" << std::endl;
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    for (const auto& picture : art::pictures())
    {
        const auto file = assets / picture.path;
        // Folders that already exist are no error.
        std::filesystem::create_directories(file.parent_path());
        if (!picture.make().saveToFile(file.string()))
        {
            std::cerr << "genart: cannot write " << file << std::endl;
            // Stops at the first failure; pictures already written stay.
            return 1;
        }
        std::cout << "wrote " << file.string() << std::endl;
    }
    // No folder is created for the font, so it must exist by now.
    const auto font = assets / gamefont::FileName;
    if (!writeFont(font))
    {
        std::cerr << "genart: cannot write " << font << std::endl;
        return 1;
    }
    std::cout << "wrote " << font.string() << std::endl;
    return 0;
}
