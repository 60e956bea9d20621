// The OBJ and MTL parsers on arbitrary bytes, without GL: the mesh is parsed but
// never uploaded. A parsed mesh must only hold vertices the file's faces named.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "log/Log.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/ModelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::istringstream obj(text);
    Material* material = nullptr;
    std::string failure;
    Mesh* mesh = parseObj(obj, material, failure);
    if (mesh) {
        // Texture coordinates and normals never outnumber the positions.
        if (mesh->texCoords.size() > mesh->positions.size() || mesh->normals.size() > mesh->positions.size())
            std::abort();
    } else if (failure.empty() || material) {
        std::abort();  // a failed parse says why and keeps no material
    }
    delete mesh;
    delete material;

    std::istringstream mtl(text);
    delete parseMtl(mtl);

    Log::clearEntries();
    return 0;
}
