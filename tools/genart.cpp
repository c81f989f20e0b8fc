// Writes every generated picture into an assets folder: genart <assets-dir>
#include "Art.hpp"

#include <filesystem>
#include <iostream>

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
        std::filesystem::create_directories(file.parent_path());
        if (!picture.make().saveToFile(file.string()))
        {
            std::cerr << "genart: cannot write " << file << std::endl;
            return 1;
        }
        std::cout << "wrote " << file.string() << std::endl;
    }
    return 0;
}
