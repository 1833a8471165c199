)
/* Clausula WHERE */
/* Clausula ORDER BY */