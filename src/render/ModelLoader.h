// Loading models from the OBJ/MTL subset under models/.
//
// OBJ: "v", "vt", "vn", "f" (triangles only; tokens p, p/t, p/t/n and p//n) and
// one "mtllib" per model. MTL: "Ka", "Kd", "Ks", "Ns" (x 128), "d", "Tr", "Ni".
// Meshes and materials are cached by file name for the whole process, so later
// loads of the same file return new models sharing the first load's mesh.
#pragma once

#include <istream>
#include <string>

class Mesh;
class Model;
struct Material;

// A new model, or null after logging why.
Model* loadModel(const std::string& fileName);
// A new material from models/<fileName>, or null after logging why.
Material* loadMaterial(const std::string& fileName);

// The parsing steps on their own (no GL): a mesh that is not uploaded yet, or
// null with `failure` set. `material` receives the mtllib's material (owned by
// the caller), also on failure it is released and set to null.
Mesh* parseObj(std::istream& in, Material*& material, std::string& failure);
// Material defaults, then every recognised line applied in order.
Material* parseMtl(std::istream& in);
