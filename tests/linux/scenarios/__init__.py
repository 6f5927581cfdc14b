"""The clock window's scenarios, one module per theme; each registers its own with clock.scenario."""
