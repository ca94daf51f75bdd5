// Placeholder so a folder without sources still forms a library.
namespace velmira_empty_unit {}
