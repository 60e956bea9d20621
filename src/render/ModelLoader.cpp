// OBJ/MTL loader with its process-wide cache, purged at level switches.
#include "render/ModelLoader.h"

#include "log/Log.h"
#include "platform/AssetName.h"
#include "platform/DataFolder.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Model.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// One loaded OBJ file: what every model of that file shares.
struct CachedModel {
    // Shared with every model made from this file, so erasing the cache entry frees the mesh only
    // once the last of those models is gone.
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;  // null when the file names none, or it was not found
    bool askedForSinceBegin = true;
};

// Never destroyed: cached meshes own GL buffers that must not be freed after
// the context is gone, so what no level switch dropped stays until the process ends.
std::map<std::string, CachedModel>& modelCache = *new std::map<std::string, CachedModel>();

// The corners of all faces run together in file order. Entry i of each list belongs to corner i,
// so the lists only line up when the file's tokens all have the same form.
struct FaceIndices {
    std::vector<int> positions;
    std::vector<int> texCoords;
    std::vector<int> normals;
};

// p, p/t, p/t/n, and p//n (a normal without texture coordinate).
void readVertexToken(const std::string& token, FaceIndices& indices) {
    // Traced: "7/2/5" stores position 7, texture coordinate 2 and normal 5; "7//5" stores 7 and 5
    // and leaves texCoords alone; "7" stores only the position.
    std::istringstream in(token);
    int value = 0;
    if (!(in >> value)) return;
    indices.positions.push_back(value);
    // Swallows the slash. After a bare "7" the stream is already at its end, so this read fails
    // and the check below returns.
    in.get();
    if (!in.good()) return;
    if (in.peek() == '/') {
        in.get();
        if (in >> value) indices.normals.push_back(value);
        return;
    }
    if (!(in >> value)) return;
    indices.texCoords.push_back(value);
    in.get();
    if (in.good() && in >> value) indices.normals.push_back(value);
}

glm::vec3 readVec3(std::istream& in) {
    // Components the line lacks stay 0: "1 2" reads as (1, 2, 0).
    glm::vec3 value(0.0f);
    in >> value.x >> value.y >> value.z;
    return value;
}

// True when the 1-based index names an element of a list of `count`.
bool inRange(int index, size_t count) { return index >= 1 && static_cast<size_t>(index) <= count; }

// An empty buffer is no inconsistency, as the file simply has no such data. With 6 positions, 4
// texture coordinates return `what`, while 0 or 6 return null.
const char* checkPaddedBuffer(size_t count, size_t positions, const char* what) {
    return count > 0 && count < positions ? what : nullptr;
}

}  // namespace

Material* parseMtl(std::istream& in) {
    Material* material = new Material(glm::vec3(0.1f), glm::vec3(0.5f), glm::vec3(1.0f), 128.0f, false);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        // Extraction skips whitespace, so blank lines fail here, and the carriage return of a CRLF
        // file (opened as binary) does no harm.
        if (!(words >> word) || word[0] == '#') continue;
        // A scalar keyword without a readable number leaves the default in place, whereas a colour
        // line always overwrites all three components. "Ns 0.5" gives an exponent of 64.
        float value = 0.0f;
        if (word == "Ka") material->ambient = readVec3(words);
        else if (word == "Kd") material->diffuse = readVec3(words);
        else if (word == "Ks") material->specular = readVec3(words);
        else if (word == "Ns" && words >> value) material->specularExponent = value * 128.0f;
        else if ((word == "d" || word == "Tr") && words >> value) material->dissolved = value;
        else if (word == "Ni" && words >> value) material->opticalDensity = value;
    }
    return material;
}

Material* loadMaterial(const std::string& fileName) {
    const std::string path = Platform::DataFolder::locate("models/" + fileName);
    std::ifstream file;
    // A name that is refused leaves the stream closed, so it ends in the same error and null as a
    // missing file.
    if (isContainedAssetName(fileName)) file.open(path, std::ios::binary);
    if (!file.is_open()) {
        Log::error("Material-File not found", path);
        return nullptr;
    }
    return parseMtl(file);
}

// Works in two passes: the lines are first collected into lists, then each face corner is checked
// and copied out. Faces may therefore name vertices that appear later in the file.
Mesh* parseObj(std::istream& in, Material*& material, std::string& failure) {
    // Must be null before the first mtllib line, which deletes whatever is here.
    material = nullptr;
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> texCoords;
    FaceIndices indices;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        if (word == "v") {
            positions.push_back(readVec3(words));
        } else if (word == "vt") {
            glm::vec2 uv(0.0f);
            words >> uv.x >> uv.y;
            texCoords.push_back(uv);
        } else if (word == "vn") {
            normals.push_back(readVec3(words));
        } else if (word == "f") {
            std::string token;
            while (words >> token) readVertexToken(token, indices);
        } else if (word == "mtllib") {
            std::string library;
            words >> library;
            delete material;  // a later library replaces the earlier one
            // A library that can't be loaded gives null and parsing goes on; the model then has no
            // material.
            material = loadMaterial(library);
        }
    }

    // The mesh is not indexed: a vertex used by three corners is stored three times. The
    // unique_ptr frees the half-built mesh on the failure return.
    auto mesh = std::make_unique<Mesh>();
    for (size_t i = 0; i < indices.positions.size(); ++i) {
        failure.clear();
        // Only indices from 1 to the list's size pass, so 0 and the negative, relative indices of
        // OBJ are refused. A corner beyond the end of the texture coordinate or normal list is not
        // checked for it.
        if (!inRange(indices.positions[i], positions.size())) failure = "Vertex Index out of Range";
        else if (i < indices.texCoords.size() && !inRange(indices.texCoords[i], texCoords.size()))
            failure = "UV Index out of Range";
        else if (i < indices.normals.size() && !inRange(indices.normals[i], normals.size()))
            failure = "Normal Index out of Range";
        if (!failure.empty()) {
            delete material;
            material = nullptr;
            return nullptr;
        }
        // File indices count from 1: index 1 is positions[0]. The checks above must come first.
        mesh->positions.push_back(positions[indices.positions[i] - 1]);
        if (i < indices.texCoords.size()) mesh->texCoords.push_back(texCoords[indices.texCoords[i] - 1]);
        if (i < indices.normals.size()) mesh->normals.push_back(normals[indices.normals[i] - 1]);
    }
    return mesh.release();
}

Model* loadModel(const std::string& fileName) {
    size_t dot = fileName.rfind('.');
    // The comparison further down is case-sensitive, and a name without a dot counts as its own
    // extension.
    const std::string extension = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
    const std::string path = Platform::DataFolder::locate("models/" + fileName);

    // The key is the name exactly as passed, so two spellings of one path are loaded as two
    // entries.
    auto cached = modelCache.find(fileName);
    if (cached != modelCache.end()) {
        // Keeps the entry through the next endModelLoads, although nothing is read again.
        cached->second.askedForSinceBegin = true;
        return new Model(cached->second.mesh, cached->second.material);
    }

    Log::info("Loading Model", fileName);
    std::ifstream file;
    if (isContainedAssetName(fileName)) file.open(path, std::ios::binary);
    if (!file.is_open()) {
        Log::error("Model-File not found", path);
        return nullptr;
    }
    if (extension != "obj") {
        Log::error("Unknown Model-Extension", extension);
        return nullptr;
    }

    Material* parsedMaterial = nullptr;
    std::string failure;
    // parseObj has to run before parsedMaterial is wrapped on the next line, since it fills that
    // pointer. On failure both pointers are null.
    std::shared_ptr<Mesh> mesh(parseObj(file, parsedMaterial, failure));
    std::shared_ptr<Material> material(parsedMaterial);
    if (!mesh) {
        Log::error("Model Loading Error", failure);
        return nullptr;
    }
    // A file of no faces (garbage, or points only) still gives a model, one that
    // draws nothing: say so, or a broken file goes unnoticed.
    size_t vertices = mesh->positions.size();
    if (vertices == 0) Log::warning("Model Loading Warning", path + ": no faces, nothing to draw");
    // The mesh pads short buffers on upload; say so, since the file is inconsistent.
    for (const char* padded : {checkPaddedBuffer(mesh->texCoords.size(), vertices, "UV Buffer"),
                               checkPaddedBuffer(mesh->normals.size(), vertices, "Normal Buffer")})
        if (padded) Log::warning("Model Loading Warning", path + ": " + padded + " shorter than Vertex Buffer, padded");
    // Needs a current GL context. It runs before the mesh enters the cache, so a cache hit never
    // has to upload.
    mesh->upload();
    // The entry starts out marked as asked for. Failed loads return earlier and are not cached, so
    // the next request tries the file again.
    modelCache[fileName] = CachedModel{mesh, material};
    return new Model(mesh, material);
}

void beginModelLoads() {
    // Only clears the marks; until endModelLoads every entry can still be hit, which is how files
    // used by both levels survive.
    for (auto& [fileName, cached] : modelCache) cached.askedForSinceBegin = false;
}

void endModelLoads() {
    for (auto entry = modelCache.begin(); entry != modelCache.end();) {
        if (entry->second.askedForSinceBegin) ++entry;
        else entry = modelCache.erase(entry);
    }
}

bool isModelCached(const std::string& fileName) { return modelCache.count(fileName) > 0; }
